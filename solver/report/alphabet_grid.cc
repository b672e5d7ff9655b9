// The alphabet grid: every position of the mixed alphabet as a cell with the letter it
// enciphers under key letter А, its cipher letter and the nats its best swap would cost,
// shaded by the band of that cost (the same bands on every page, so that a failed break
// looks unsure); the positions the solver is unsure of are hatched and dashed.
#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

namespace {

// Nats with one decimal under ten, none from there on.
std::string nats(double v) { return num(v, v < 9.95 ? 1 : 0); }

}  // namespace

void alphabet_grid(Xml& x, const RunRecord& r) {
  auto nats_lost = [&](int q) { return r.confidence[static_cast<std::size_t>(q)] * static_cast<double>(r.letters_used); };
  std::string alphabet;
  for (int q = 0; q < kLetters; ++q) alphabet += capital(r.alphabet[static_cast<std::size_t>(q)]);

  const double cell = 38, gap = 2, left = 8, W = 2 * left + 16 * cell + 15 * gap, top = 22, cell_h = 78,
               H = top + 2 * (cell_h + 22) + 6;
  x.open("p").attr("class", "note")
      .text(embedded::alphabet_note_start).text(letters_phrase(r.letters_used)).text(embedded::alphabet_note_end).text(" ")
      .text(r.alphabet_given ? embedded::alphabet_note_given : embedded::alphabet_note_shades)
      .close().nl();
  x.open("div").attr("class", "chart-wrap scroll").nl();
  x.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("id", "alphabet-strip").attr("class", "chart")
      .attr("viewBox", "0 0 " + px(W) + " " + px(H)).attr("role", "img").attr("aria-labelledby", "alphabet-title")
      .attr("data-alphabet", alphabet).attr("data-unsure-below", Raw{kUnsureBelowNats}).nl();
  x.open("title").attr("id", "alphabet-title").text("Смешанный алфавит " + alphabet + " с уверенностью решателя в каждой позиции")
      .close().nl();
  x.open("defs");
  band_patterns(x, "alphabet");
  x.close().nl();

  for (int q = 0; q < kLetters; ++q) {
    const int row = q / 16, col = q % 16;
    const double x0 = left + col * (cell + gap), y0 = top + row * (cell_h + 22);
    const double lost = nats_lost(q);
    const double confidence = r.confidence[static_cast<std::size_t>(q)];
    const bool unsure = is_unsure(r, q);
    const int band = confidence_band(lost);
    const BandLook look = band_look(band, "alphabet", r.confident);
    const std::string fill = r.alphabet_given ? "#F2F2F2" : look.fill;
    const char* ink = r.alphabet_given ? "#000000" : look.ink;
    const std::string letter = capital(r.alphabet[static_cast<std::size_t>(q)]);
    x.open("g").attr("class", "alphabet-cell").attr("data-position", q).attr("data-letter", letter)
        .attr("data-confidence", Raw{confidence}).attr("data-nats-lost", Raw{lost}).attr("data-unsure", unsure);
    if (!r.alphabet_given) x.attr("data-band", band);
    x.nl();
    x.leaf("title", "Позиция " + std::to_string(q) + " (шифрует " + capital(q) + " под А): буква " + letter +
                        "; обмен с лучшей соперницей стоит " + num(confidence, 4) + " нат на букву, " + num(lost, 1) +
                        " нат на всю выборку" + (unsure ? " — неуверенно" : "")).nl();
    x.open("text").attr("x", Px{x0 + cell / 2}).attr("y", Px{y0 - 6}).attr("text-anchor", "middle").attr("font-size", 12)
        .attr("fill", "#555555").text(capital(q)).close().nl();
    x.open("rect").attr("x", Px{x0}).attr("y", Px{y0}).attr("width", Px{cell}).attr("height", Px{cell_h}).attr("rx", 3)
        .attr("fill", fill).attr("stroke", unsure ? kVermillion : "#333333").attr("stroke-width", unsure ? "2.5" : "1");
    if (unsure) x.attr("stroke-dasharray", "5 3");
    x.close().nl();
    x.open("text").attr("x", Px{x0 + cell / 2}).attr("y", Px{y0 + 40}).attr("text-anchor", "middle").attr("font-size", 26)
        .attr("font-weight", "bold").attr("style", std::string("fill:") + ink).text(letter).close().nl();
    x.open("text").attr("x", Px{x0 + cell / 2}).attr("y", Px{y0 + 66}).attr("text-anchor", "middle").attr("font-size", 12)
        .attr("style", std::string("fill:") + ink).text(r.alphabet_given ? std::string("—") : nats(lost)).close().nl();
    x.close().nl();
  }
  x.close().nl().close().nl();
  scroll_hint(x);

  if (r.alphabet_given) return;
  x.open("ul").attr("class", "legend bands").nl();
  band_legend(x, "alphabet", r.confident);
  x.close().nl();
}

}  // namespace morvane::solver::report

// The text: the plaintext found, each line over its line of ciphertext, with the letters
// of unsure alphabet positions marked in both; the first lines open, the rest folded in
// a details element, which opens with no script.
#include <algorithm>
#include <array>
#include <utility>

#include "report_copy.h"
#include "solver/encoding.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

void text_preview(Xml& x, const RunRecord& r) {
  constexpr std::size_t kWidth = 64;          // characters a line
  constexpr std::size_t kOpenLines = 12;      // lines shown before the fold
  constexpr std::size_t kMaxChars = 65536;    // characters of each text the page holds
  const std::u32string plain = page_chars(r.plain_text, kMaxChars + 1);
  const std::u32string cipher = page_chars(r.cipher_text, kMaxChars + 1);
  const bool goes_on = r.text_goes_on || plain.size() > kMaxChars || cipher.size() > kMaxChars;

  // Where each cipher letter stands in the alphabet, to know the unsure ones.
  std::array<int, kLetters> position{};
  position.fill(-1);
  for (int q = 0; q < kLetters; ++q) {
    const int letter = r.alphabet[static_cast<std::size_t>(q)];
    if (letter >= 0 && letter < kLetters) position[static_cast<std::size_t>(letter)] = q;
  }
  auto unsure_at = [&](std::size_t i) {
    if (i >= cipher.size()) return false;
    const int c = unicode_letter(static_cast<long>(cipher[i])).index;
    return c >= 0 && position[static_cast<std::size_t>(c)] >= 0 && is_unsure(r, position[static_cast<std::size_t>(c)]);
  };

  // Lines break where the ciphertext breaks, and long lines at a blank near the width.
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // [from, to) in both texts
  const std::size_t n = std::min(kMaxChars, std::max(plain.size(), cipher.size()));
  auto at = [&](std::size_t i) { return i < cipher.size() ? cipher[i] : i < plain.size() ? plain[i] : U' '; };
  for (std::size_t from = 0; from < n;) {
    std::size_t end = from;
    while (end < n && at(end) != U'\n' && end - from < kWidth) ++end;
    std::size_t next = end;
    if (end < n && at(end) != U'\n') {  // cut a long line after its last blank, if any
      std::size_t blank = end;
      while (blank > from && at(blank - 1) != U' ') --blank;
      if (blank > from + kWidth / 2) end = next = blank;
    } else if (end < n) {
      next = end + 1;  // skip the line feed
    }
    lines.emplace_back(from, end);
    from = next;
  }

  // The lines first, for the count of letters marked that the section's attribute holds.
  std::size_t unsure_count = 0;
  std::string body, rest;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto [from, to] = lines[l];
    Xml b(l < kOpenLines ? body : rest);
    b.open("div").attr("class", "pair");
    for (const std::u32string* src : {&plain, &cipher}) {
      b.open("div").attr("class", src == &plain ? "plain" : "cipher");
      for (std::size_t i = from; i < to; ++i) {
        const bool mark = unsure_at(i);
        if (src == &plain) unsure_count += mark;
        const char32_t ch = i < src->size() ? (*src)[i] : U' ';
        if (mark) b.open("span").attr("class", "unsure");
        // The other text's line breaks, where the layouts differ, show as blanks.
        b.text(ch == U'\t' || ch == U'\n' ? U' ' : ch);
        if (mark) b.close();
      }
      b.text(std::string_view()).close();
    }
    b.close().nl();
  }

  x.open("section").attr("id", "text").attr("data-lines", lines.size()).attr("data-unsure-letters", unsure_count)
      .attr("data-goes-on", goes_on).nl();
  x.leaf("h2", embedded::text_heading).nl();
  x.open("p").attr("class", "note").text(embedded::text_note).text(" ");
  if (!r.alphabet_given) x.text(embedded::text_note_unsure);
  x.close().nl();
  if (lines.empty()) {
    x.leaf("p", embedded::text_empty).nl();
  } else {
    x.open("div").attr("class", "lines scroll").attr("lang", "ru").nl().verbatim(body).close().nl();
    if (!rest.empty()) {
      const std::size_t more = lines.size() - kOpenLines;
      x.open("details").attr("id", "text-rest").nl();
      x.open("summary").text(embedded::text_rest).text(" (ещё " + count(more) + " " + plural(more, "строка", "строки", "строк") + ")")
          .close().nl();
      x.open("div").attr("class", "lines scroll").attr("lang", "ru").nl().verbatim(rest).close().nl();
      x.close().nl();
    }
    scroll_hint(x);
  }
  if (goes_on) x.open("p").attr("id", "text-goes-on").attr("class", "note").text(embedded::text_goes_on).close().nl();
  x.close().nl();
}

}  // namespace morvane::solver::report

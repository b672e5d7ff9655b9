// The start of the text: the first lines of the plaintext found, each over its line of
// ciphertext, with the letters of unsure alphabet positions marked in both.
#include <algorithm>
#include <array>
#include <utility>

#include "report_copy.h"
#include "solver/encoding.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

void text_preview(Xml& x, const RunRecord& r) {
  constexpr std::size_t kWidth = 64;     // characters a line
  constexpr std::size_t kMaxLines = 12;  // lines shown
  // Enough characters for the lines shown, even when the text has no line breaks.
  const std::u32string plain = page_chars(r.plain_text, kWidth * kMaxLines * 2 + 1);
  const std::u32string cipher = page_chars(r.cipher_text, kWidth * kMaxLines * 2 + 1);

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
  const std::size_t n = std::max(plain.size(), cipher.size());
  auto at = [&](std::size_t i) { return i < cipher.size() ? cipher[i] : i < plain.size() ? plain[i] : U' '; };
  for (std::size_t from = 0; from < n && lines.size() < kMaxLines;) {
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
  std::string body;
  Xml b(body);
  for (const auto& [from, to] : lines) {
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

  x.open("section").attr("id", "text").attr("data-lines", lines.size()).attr("data-unsure-letters", unsure_count).nl();
  x.leaf("h2", embedded::text_heading).nl();
  x.open("p").attr("class", "note").text(embedded::text_note).text(" ");
  if (!r.alphabet_given) x.text(embedded::text_note_unsure);
  x.close().nl();
  if (lines.empty()) {
    x.leaf("p", embedded::text_empty).nl();
  } else {
    x.open("div").attr("class", "lines").attr("lang", "ru").nl().verbatim(body).close().nl();
  }
  x.close().nl();
}

}  // namespace morvane::solver::report

// The key-word screen.
#include "dialogue/findkeyword.h"

#include <memory>

#include "analysis/findkeyword.h"
#include "dialogue/answers.h"
#include "dialogue/report.h"
#include "dialogue/tallies.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"

namespace morvane {

void findkeyword() {
  // The logarithms of the table, formed only if every word's product falls to zero.
  std::unique_ptr<ShiftTable> logs;
  const auto log_table = [&]() -> const ShiftTable& {
    if (!logs) logs = std::make_unique<ShiftTable>(log_shift_table_of(g.col_tally, likelihood_table()));
    return *logs;
  };
  const KeySearch search = search_dictionary(
      g.dict, g.key_len, g.shift_table,
      [](const std::vector<std::uint8_t>& word, long double score) {
        for (const std::uint8_t b : word) say("%c", b);
        say("\t%e\n\n", static_cast<double>(score));
      },
      log_table);
  if (search.read_error != 0) fail("\nDictionary read error!", search.read_error, kStatusIo);
  if (search.found) g.key_buf = search.word;
  say_text("\nПоследнее слово больше всего подходит для данного текста.\n        (рассматривались только слова из словаря)\n"_cp);
  say_text("\nХотите внести изменения? ('Enter' - Да)"_cp);
  const char* retry = "\nНужно слово из %d больших русских букв. Введите слово:"_cp;
  if (read_key() == kEnter) {
    say_text("\nВведите слово:"_cp);
    ask_key_word(retry);
  } else if (!search.found) {
    say_text("\nВ словаре не нашлось подходящего слова. Введите ключевое слово:"_cp);
    ask_key_word(retry);
  }
}

}  // namespace morvane

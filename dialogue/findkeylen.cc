// The key-length screen.
#include "dialogue/findkeylen.h"

#include "analysis/findkeylen.h"
#include "dialogue/answers.h"
#include "dialogue/run_end.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"

namespace morvane {

void findkeylen() {
  say_text("\n*** Нахождение длины ключевого слова ***\n"_cp);
  say_text("\nПоказать подробно? ('Enter' - Да)"_cp);
  const bool listing = read_key() == kEnter;
  const ColumnCounts columns = count_all_columns(g.source);
  check_source();
  const KeyLengthEstimate e = estimate_key_length(columns, g.letter_total);
  if (listing) {
    for (int period = 1; period <= kMaxKeyLen; ++period) {
      clear_screen();
      say("\n       [√] - ИС попадает в интервал 0.045-0.065\n       распечатка ИС для длины слова %d\n"_cp, period);
      for (int offset = 0; offset < period; ++offset) {
        say("\n%.3f \t\t\tj = %d", static_cast<double>(e.ic[period - 1][offset]), offset);
        if (e.qualifies[period - 1][offset]) say_text("\t[√]"_cp);
      }
      read_key();
    }
  }
  say("\n\nБольше всего подходит длина = %d\nВведите ваш вариант:"_cp, e.proposal);
  g.key_len = static_cast<int>(ask_number(1, kMaxKeyLen, "\nДлина ключа - число от 1 до 16. Введите ваш вариант:"_cp));
}

}  // namespace morvane

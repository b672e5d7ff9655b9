// The alphabet-recovery screen.
#include "dialogue/findalpha.h"

#include "analysis/findalpha.h"
#include "dialogue/run_end.h"
#include "dialogue/tallies.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"

namespace morvane {

namespace {

void print_page(int y) {
  say("для '%c' след-ие вер-ти по норм. алф. :\n"_cp, letter_byte(y));
  for (int a = 0; a < kLetters; ++a) {
    say("%c - %.2f\t\t", letter_byte(a), static_cast<double>(g.pk_table[a][y] * static_cast<long double>(100.0f)));
    if (a % 2 == 1) say_text("\n");
  }
  say("\nЛучший - '%c'"_cp, letter_byte(best_position(g.pk_table, y)));
  read_key();
  clear_screen();
}

}  // namespace

void findalpha() {
  say_text("\n\n*** Нахождение смешанного алфавита ***\n"_cp);
  say_text("\nРасчет всех значений для Pk(X|Y)"_cp);
  g.pk_table = pk_table_of(g.col_tally, g.key_buf, likelihood_table());
  for (int y = 0; y < kLetters; ++y) say_text(".");
  say_text("\nПоказать подробно? ('Enter - Да')"_cp);
  if (read_key() == kEnter)
    for (int y = 0; y < kLetters; ++y) print_page(y);
  say_text("\n");
  const Alphabet found = alphabet_of(g.pk_table);
  say_text("\n\nВ результате получен алфавит (сохранен в alph_our.txt):\n\n"_cp);
  for (const auto b : found) say("%c ", b);
  say_text("\n\n\t* Символом 'x' обозначены неизвестные буквы"_cp);
  g.cipher_alph = found;
  // The file takes its place when the run ends well, with the result.
  if (const int error = save_alphabet(g.saved_alphabet, kAlphabetFile, found); error != 0) {
    report("\nalph_our.txt cannot be created!", error);
    g.late_status = kStatusIo;
  }
  read_key();
}

}  // namespace morvane

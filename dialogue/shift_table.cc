// The shift-table screen.
#include "dialogue/shift_table.h"

#include "analysis/shift_table.h"
#include "dialogue/tallies.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"

namespace morvane {

void fill_shift_table() {
  say_text("\n\n*** Нахождение ключевого слова ***\n        \nНачато заполнение массива вероятностями для возможных сдвигов\n\n"_cp);
  say_text("Сейчас считаются вероятности для столбцов "_cp);
  bool first = true;
  // Each pair's text is written over the one before it: the cursor goes back after each.
  g.shift_table = shift_table_of(g.col_tally, likelihood_table(), [&](int i, int j) {
    if (!first) cursor_back5();
    first = false;
    say("%d и %d"_cp, i, j);
  });
  if (!first) cursor_back5();
  say_text("\n\nЗаполнение завершено.\nЧтобы начать поиск слова нажмите любую кнопку...\n"_cp);
  read_key();
}

}  // namespace morvane

// The shift-table screen: the table filled pair by pair, its progress shown.
#pragma once

namespace morvane {

// Fills g.shift_table for every pair of the key columns, showing its progress, and waits
// for a key.
void fill_shift_table();

}  // namespace morvane

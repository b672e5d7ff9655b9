// Mode d: key length, key word, mixed alphabet, each found or given, then deciphering.
#pragma once

namespace morvane {

// Runs the breaking dialogue and deciphers the source into the result file.
void break_cipher();

}  // namespace morvane

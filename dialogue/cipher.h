// The enciphering and deciphering stages: the pass over the source into the result file,
// then the completion message.
#pragma once

namespace morvane {

// Enciphers the source into g.result with g.key_buf and g.cipher_alph; letters only.
void encode();

// Deciphers the source into g.result in lines of 77, "_" for a byte the alphabet lacks.
void decode();

}  // namespace morvane

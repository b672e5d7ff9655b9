// What the search is told besides the ciphertext: known alphabet positions, which no move
// may change, and cribs, whose places follow the rule that one plain letter under one key
// column is always one cipher letter.
#include <gtest/gtest.h>

#include "ngram/search.h"
#include "ngram/solver.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::shipped_model;

TEST(CribPlaces, OnlyPlacesWhereEachColumnMapsLettersOneToOne) {
  // Cipher letters chosen by hand; the crib's letters 0 and 2 are the same plain letter.
  const Letters cipher = {5, 7, 5, 9, 7, 3, 3, 3};
  const Crib same_twice{{1, 2, 1}, -1};
  struct Case {
    int key_len;
    std::vector<std::int32_t> places;
  };
  // Key length 2: letters 0 and 2 share a column, so the cipher letters there must agree
  // (places 0 and 5); key length 1: all three share it, and letters 0 and 1 differ, so
  // the cipher's must too (place 0 only).
  for (const Case& c : {Case{2, {0, 5}}, Case{1, {0}}, Case{3, {0, 1, 2, 3, 4, 5}}}) {
    EXPECT_EQ(crib_places(cipher, c.key_len, same_twice), c.places) << "key length " << c.key_len;
  }
  // A place given is kept when the crib fits there, whatever the letters.
  EXPECT_EQ(crib_places(cipher, 2, Crib{{1, 2, 1}, 1}), std::vector<std::int32_t>{1});
  EXPECT_TRUE(crib_places(cipher, 2, Crib{{1, 2, 1}, 6}).empty());
  EXPECT_TRUE(crib_places(cipher, 2, Crib{std::vector<int>(9, 1), -1}).empty());
}

TEST(KnownPositions, ImposingThemPutsEachKnownLetterInPlaceAndKeepsAnAlphabet) {
  const test::Enciphered e = test::enciphered_prose(200, 4, 7);
  Knowns knowns;
  for (int q : {0, 3, 9, 17, 30}) knowns.position[std::size_t(q)] = e.alphabet[std::size_t(q)];
  const SearchSpace space(shipped_model(), e.cipher, 4, &knowns);
  std::vector<int> key = e.turned_key();
  Positions pos = e.turned_positions();
  impose_known(space, key, pos);
  // The true key and alphabet are found again, turned into the known positions' rotation.
  EXPECT_EQ(key, e.key);
  std::array<bool, kLetters> seen{};
  for (int l = 0; l < kLetters; ++l) {
    EXPECT_EQ(e.alphabet[std::size_t(pos[std::size_t(l)])], l);
    seen[std::size_t(pos[std::size_t(l)])] = true;
  }
  for (const bool s : seen) EXPECT_TRUE(s);
}

TEST(KnownPositions, TheSearchKeepsThemAndFindsTheRest) {
  const test::Enciphered e = test::enciphered_prose(300, 5, 3);
  std::array<int, kLetters> known;
  known.fill(-1);
  for (int q = 0; q < kLetters; q += 3) known[std::size_t(q)] = e.alphabet[std::size_t(q)];
  SolveOptions o;
  o.seed = 4;
  o.threads = 2;
  o.min_key_len = o.max_key_len = 5;
  o.known_alphabet = known;
  const SolveResult r = solve(shipped_model(), e.cipher, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  for (int q = 0; q < kLetters; q += 3) EXPECT_EQ(r.best.alphabet[std::size_t(q)], e.alphabet[std::size_t(q)]) << q;
  // The known positions fix the rotation: the key comes out as it was.
  EXPECT_EQ(r.best.key, e.key);
  EXPECT_EQ(decipher(e.cipher, r.best.key, r.best.alphabet), e.plain);
  for (int q = 0; q < kLetters; q += 3) EXPECT_EQ(r.confidence[std::size_t(q)], 0.0) << q;
}

TEST(KnownPositions, ContradictoryOnesAreRefused) {
  const test::Enciphered e = test::enciphered_prose(100, 3, 1);
  std::array<int, kLetters> known;
  known.fill(-1);
  known[0] = known[1] = 7;  // one letter at two positions
  SolveOptions o;
  o.known_alphabet = known;
  EXPECT_EQ(solve(shipped_model(), e.cipher, o).status, SolveStatus::bad_options);
  SolveOptions empty_crib;
  empty_crib.cribs.push_back({});
  EXPECT_EQ(solve(shipped_model(), e.cipher, empty_crib).status, SolveStatus::bad_options);
}

}  // namespace
}  // namespace morvane::ngram

// A passage of Russian prose written for these tests (not taken from fortunes-ru or from
// the model's training sources), and its letters as indices.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ngram/model.h"
#include "ngram/search.h"
#include "ngram/solver.h"

namespace morvane::ngram::test {

inline constexpr std::string_view kProse =
    "Осенью дорога к старой мельнице становилась почти непроходимой. Дожди размывали "
    "глину, и телеги увязали по самые оси, так что мельник возил муку в город только "
    "по утрам, пока земля ещё держала морозную корку. Мы с братом ходили туда пешком, "
    "через березовую рощу и мокрый луг, где по вечерам стоял густой белый туман. "
    "Мельник был человек молчаливый, но добрый: он всегда угощал нас горячим хлебом и "
    "рассказывал, как в молодости плавал на барже до самого моря. Его жена смеялась и "
    "говорила, что он придумывает половину, однако слушала внимательно и поправляла, "
    "если он путал названия городов. Когда начинало темнеть, мы возвращались домой по "
    "знакомой тропинке, считая огни в окнах деревни и стараясь не наступать в лужи. "
    "Мать встречала нас на крыльце, ворчала за промокшие сапоги, а потом ставила на стол "
    "самовар, и до поздней ночи в доме пахло дымом, яблоками и сушёной мятой. Зимой "
    "река замерзала, и мельница стояла тихая, засыпанная снегом до самой крыши. Тогда "
    "мельник чинил колёса, точил жернова и вырезал из дерева игрушки для соседских детей. "
    "Весной, когда лёд трогался и вода поднималась выше старых свай, вся деревня выходила "
    "на берег смотреть, как льдины с грохотом ломаются о плотину.";

// The model kept in the repository, loaded once (a failure to load fails the test).
const Model& shipped_model();

// The letters of the passage as indices 0..31 (А..Я, Ё as Е), everything else dropped.
std::vector<std::uint8_t> prose_letters();

// For each letter of prose_letters(): whether characters other than letters stand
// between it and the letter before (false for the first).
std::vector<bool> prose_breaks();

// The model of letters and word breaks kept in the repository, loaded once.
const Model& shipped_word_model();

// The first letters of the passage enciphered with a drawn key and alphabet.
struct Enciphered {
  Letters plain;
  std::vector<int> key;
  Alphabet alphabet{};
  Letters cipher;
  // The key and the alphabet (as positions) turned so that column 0's key letter is 0,
  // the rotation the search gives them in.
  std::vector<int> turned_key() const;
  Positions turned_positions() const;
};

// The first `letters` letters of the passage (all of them when fewer) under a key of
// `key_len` letters and an alphabet, both drawn from `seed`.
Enciphered enciphered_prose(std::size_t letters, int key_len, unsigned seed);

}  // namespace morvane::ngram::test

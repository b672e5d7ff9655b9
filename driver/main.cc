// morvane: a Vigenère cipher over a mixed alphabet of the Russian capitals.
#include "driver/driver.h"
#include "state.h"

int main(int argc, char** argv) {
  morvane::reset_state();
  return morvane::run(argc, argv);
}

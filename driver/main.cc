// morvane: a Vigenère cipher over a mixed alphabet of the Russian capitals.
#include "driver/driver.h"
#include "platform/process.h"
#include "state.h"

int main(int argc, char** argv) {
  morvane::open_standard_descriptors();
  morvane::watch_signals();
  morvane::reset_state();
  return morvane::run(argc, argv);
}

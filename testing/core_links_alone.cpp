// Links the core alone through the bridge's entry, as the macro links it.
#include "src/entry_abi.hpp"

int main() {
  CorvaneStream empty{nullptr, 0, nullptr, 0};
  CorvaneResult result{};
  corvane_expand(&empty, &empty, &result);
  corvane_free(&result);
  return 0;
}

#include "expand.hpp"

namespace corvane {

void expand(Item&, bool) {}

}  // namespace corvane

#include "engine/RunContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvella {

RunContext::RunContext() { living.push_back(this); }

RunContext::~RunContext() {
    // Newest first: a part made later may use an earlier one while it goes. The context is
    // still current meanwhile, so a part's destructor may reach the others.
    for (auto slot = made.rbegin(); slot != made.rend(); ++slot) parts[*slot].reset();
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
}

RunContext& RunContext::Current() {
    if (living.empty()) {
        std::fputs("corvella: the game's state was used with no RunContext alive\n", stderr);
        std::abort();
    }
    return *living.back();
}

} // namespace corvella

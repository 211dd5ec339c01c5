#include "corvane/libstate.h"

namespace corvane::detail {

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

} // namespace corvane::detail

/*
 * Expands the catalogue macro into a list of pointers, built once at first use.
 */
#include "Codes.h"

namespace pdm {

const std::vector<const Code*>& allCodes() {
#define PDM_CODE_ENTRY(name, text, sentence, section) &code::name,
    static const std::vector<const Code*> codes{PDM_CODES(PDM_CODE_ENTRY)};
#undef PDM_CODE_ENTRY
    return codes;
}

}  // namespace pdm

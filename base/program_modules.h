#pragma once
// The program's own modules: shared objects of the viewer that are loaded only when first needed,
// so that the libraries they bring (the window system's toolkit, the photo kinds' decoders) are
// read from disk while the first photo decodes instead of before the program starts.
#include <string>
#include <string_view>

namespace glimmora {

// Loads the module `name` (a file name, no folder) from beside the running program, as in its
// build tree, or from lib/glimmora beside the program's bin folder, where it is installed. A
// module loaded already is found at once. Null, with `error` saying why, when neither loads.
void* loadProgramModule(std::string_view name, std::string& error);

// The address of `symbol` in a module loadProgramModule gave; null when it has none.
void* programModuleSymbol(void* module, const char* symbol);

}  // namespace glimmora

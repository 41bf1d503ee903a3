// The font files compiled into the program (":/fonts/..."), registered with the font database once
// each, wherever they are first wanted.
#pragma once

namespace zk {

// Registers the bundled font `file` ("Roboto-Regular.ttf") and answers its font database id, or -1
// when the file is not bundled or its data is not a font. A second call answers the first id.
//
// The database reads the face straight from the program's own copy of the file, so a registration
// costs no copy of the font and only the parts of it that are drawn become resident.
int registerBundledFont(const char* file);

}  // namespace zk

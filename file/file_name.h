// Names as the Windows build carries them: the UTF-16 of the system as
// WTF-8 bytes and back.
//
// WTF-8 is UTF-8 generalised to every sequence of 16-bit units: a
// surrogate pair is the 4-byte UTF-8 of its character, and a surrogate
// that stands alone, which Windows allows in a file name, is the 3-byte
// form of its own value. So the round trip loses nothing: every name
// Windows can hold comes back as itself, and a name that is valid UTF-16
// is plain UTF-8, the bytes a UTF-8 shell gives on POSIX.
#ifndef VELDOR_FILE_NAME_H_
#define VELDOR_FILE_NAME_H_

#include <string>
#include <string_view>

// The WTF-8 of the 16-bit units `units`.
std::string Wtf8FromUtf16(std::u16string_view units);

// The 16-bit units that `bytes`, WTF-8, stand for. A byte that begins no
// whole sequence, which Wtf8FromUtf16 never writes, becomes U+FFFD.
std::u16string Utf16FromWtf8(std::string_view bytes);

#endif  // VELDOR_FILE_NAME_H_

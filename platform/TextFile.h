#pragma once
// Text files as the program reads and writes them: single-byte characters
// of code page 1250 (the Windows ANSI page of the Polish interface), CR LF
// line ends when written. In memory, text is UTF-8. Each part has its own
// header: the code page conversion, the line reader (with the opening of
// ordinary files) and the atomic write.

#include "platform/AtomicWrite.h"
#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"

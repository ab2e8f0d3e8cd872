// Found before libjpeg's own header in the Windows build. Under MinGW libjpeg's jconfig.h leaves
// out its 'boolean' typedef once <rpcndr.h> has been read, so a scope that includes <jpeglib.h>
// (the framework's loader does so inside a namespace of its own and then names
// that namespace's 'boolean') may see none. Both headers use unsigned char, and repeating the
// same typedef is allowed.
#pragma once

typedef unsigned char boolean;

#include_next <jpeglib.h>

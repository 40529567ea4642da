// The shared helpers in one include: the window toolkit, the command line and URL encoding.
#pragma once

#include "common/CommandLine.h"
#include "common/UrlEncode.h"
#include "common/WindowToolkit.h"

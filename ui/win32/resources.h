#pragma once

// Resource numbers shared by the resource script and the code.
#define VARNOLUX_ICON 1

#include "corvane/version.h"

#include "adotest.h"

#include "platform/ado/ado.h"

#include <gtest/gtest.h>

#pragma once
// Two incidents with crews, an engine, persons of each kind and pay status, postings and
// contractors: what the viewer's parameter windows list, with incident 1 current.

#include "tests/scrivo/viewerdb.h"

namespace scrivotest {

class FormsData : public ViewerTest {
protected:
    void SetUp() override;
};

} // namespace scrivotest

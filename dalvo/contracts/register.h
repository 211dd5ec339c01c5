#pragma once
// The windows of incidents, accounts, payment offices, contracts and the equipment search.

namespace dalvo {

// Adds them to the form registry; each binds itself when it loads.
void RegisterContractForms();

} // namespace dalvo

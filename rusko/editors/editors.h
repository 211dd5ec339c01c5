#pragma once
// The ICS form editors this library builds, registered with the shell by their type key.

namespace rusko {

void RegisterEditors();

} // namespace rusko

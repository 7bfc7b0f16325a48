#pragma once
// Loading an issue file into the line store, and the title tables of an indexed issue.
namespace app {

void LOADTITLEARRAY();
void LOADMAGAZINE();
void DISPOSELINES();

}  // namespace app

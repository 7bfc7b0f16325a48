#pragma once
// The reader's spine: start-up, the issue loop with its indexed and unindexed
// branches, the two messages the loop shows, and the shutdown.
namespace app {

// The home bulletin board named in the messages.
extern const char* const BBSNAME;
extern const char* const BBSNUMBER;

// Until a key is waiting or a mouse button is down. Only looks: the key that ends the
// wait is the first key the next screen reads.
void continueWait();
// The same, then a pause of 200 ms while a mouse button is still down, so the press
// that ended the wait does not also act on the next screen.
void continueWaitWithPause();

// The message windows of the issue loop; each waits, then gives the screen back.
void showMissingFile();  // no directory entry for the chosen issue
void showNoIndex();      // an issue without "<>" on its first line

// The program. Ends through host::exitProgram(0) when the issue menu is left, or with
// a run-time error report when an issue file cannot be read.
int QUILLORY();

}  // namespace app

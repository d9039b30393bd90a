#pragma once
// The dry run: the whole run, on copies. The package is extracted into a
// scratch folder of the run's own (under $TMPDIR, else /tmp); once the
// collection directory is confirmed, the files the run can touch there (the
// category archive of every package member and the archives of the obsolete
// list) are copied into the scratch folder, which becomes the collection
// directory and the current directory (where the member files' work folder
// goes). The run then deletes and adds there, telling each change in the
// batch form, and the scratch folder is removed
// at the end (an exit procedure: also after a fatal message; a process of
// its own removes it when the run ends by a signal or a kill). The
// collection and the program's folder are only read.
#include <string>

namespace zamp::update {

// Where the package is extracted: ZAMP9502.DDD in the current directory, or
// in the scratch folder (made now) in a dry run. A scratch folder that cannot
// be made ends the run with a fatal message.
std::string ExtractionTarget();

// Copies the collection's files the run can touch into the scratch folder
// and makes it the collection directory and the current directory. Fatal
// when a file cannot be copied whole.
void StageDryRun();

}  // namespace zamp::update

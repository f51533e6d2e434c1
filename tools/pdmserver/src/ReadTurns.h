#pragma once
// Long reads in turns (docs/PROTOCOL.md, section 1, "Fair service"): a reading method calls
// readCheckpoint() between two rows it writes; once it has run a turn and other requests
// wait for a worker, those run first (PdmServer::yieldToWaiting). Outside a reading method
// of the server's workers (a writing method, a test running a request itself) it does
// nothing.

namespace pdm {

void readCheckpoint();

}  // namespace pdm

#pragma once

namespace nestovo::services {

class DocumentWriter;

/// Makes SIGTERM, SIGINT, SIGHUP and SIGQUIT end the process only after the newest documents handed to `writer`
/// are on disk (the writer must live until the process ends); the process then ends by the signal as before (its status
/// says so). Blocks the four signals in the calling thread and starts a thread that waits for them, so it must be
/// called first thing in `main`, before any other thread exists (threads inherit the mask). SIGXFSZ is ignored from
/// then on: a write past a file-size limit fails (EFBIG) as a full disk does.
void flushWritesOnTerminationSignals(DocumentWriter& writer);

}  // namespace nestovo::services

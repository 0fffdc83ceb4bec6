#pragma once

namespace core {

// Ends what still runs beside the program's own code, before the application object goes (the
// program's main after its event loop, a test program's after its tests): the objects let go with
// deleteLater that no event loop deleted (a window closed with Qt::WA_DeleteOnClose, and with it
// its file lists, whose file-system model reads folders on a thread of its own), then the work
// handed to Qt's global thread pool (Qt's raster painting uses it), whose threads are ended. A
// thread Qt has ended may still take a moment to leave the process.
void endApplicationWork();

}  // namespace core

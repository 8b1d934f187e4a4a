// Xlib's protocol errors that the SDL display must survive. SDL 2.26 wakes its own event wait by
// sending an event to its window over a second X connection; at close that event can reach the
// server after the window is gone, and Xlib's default handler then ends the program with
// status 1 when SDL closes that connection.
#pragma once

namespace win16 {

// Installs, once, an Xlib error handler that ignores BadWindow from SendEvent (an event for a
// window that no longer exists has nobody to reach) and hands every other error to the handler
// it replaced. Call before SDL opens any X connection: SDL keeps the handler it finds and puts it
// back when it closes its connections.
void tolerateEventsToVanishedWindows();

}  // namespace win16

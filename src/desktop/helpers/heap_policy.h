// The process's heap policy. The OpenGL driver frees and allocates big buffers in every
// frame (the picture it hands to the window system among them); by default the C library
// gives such memory back to the system as soon as it is free and asks for it again at
// once, so every frame pays for fresh pages. Keeping freed memory in the process makes
// the next frame reuse pages it already has.
#pragma once

namespace nedor {

// Call once at start-up, before the window opens. False where the C library offers no
// such setting (the game then runs on the allocator's defaults, only slower).
bool keep_freed_memory();

}  // namespace nedor

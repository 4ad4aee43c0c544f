#pragma once
// The browser keeps the data folder in IndexedDB: the page mounts it before the game starts and
// copies it back when asked. On the desktop the files are the storage and this does nothing.

namespace engine {

// Asks the page to copy the data folder to the browser's storage (soon, once for many asks).
void PersistBrowserStorage();

} // namespace engine

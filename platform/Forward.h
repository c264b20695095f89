/*
 * Declares the platform's classes by name, so headers that only point or refer to them need no
 * definitions.
 */
#pragma once

namespace platform {

class Bitmap;
class Clipboard;
class Clock;
class Device;
class Dialog;
class DrawingContext;
class EventLoop;
class FileSystem;
class Font;
class FontCatalog;
class MessageBoxes;
class ModuleLoader;
class Registry;
class Screen;
class Shell;
class Sounds;
class Window;
class WindowManager;

} // namespace platform

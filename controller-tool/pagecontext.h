#pragma once
// What the window's pages work with, all owned by the window. A page that needs more (a status bar,
// the message area) takes a context derived from this one.
struct KvdeskTexts;
struct ToolState;

namespace kv {
class ControllerLink;
class Dialogs;
class LinkDisplay;
class SerialPort;
} // namespace kv

struct PageContext {
    ToolState &st;
    kv::SerialPort &port;
    kv::ControllerLink &link;
    const KvdeskTexts &texts;
    kv::Dialogs &dialogs;
    kv::LinkDisplay &display; // the window's side of the link: tells the user an exchange was refused
};

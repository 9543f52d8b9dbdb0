// The boxes and modal dialogs that a server message opens unasked: a notice, a refusal, the version
// box, a find's answer, a profile card, an item prompt, an event's pop-up, the boxes of a game's start
// and of the lobby's entry. Each waits in a modal loop of its own, in which the next server messages
// are handled. One mechanism holds a busy mark per kind: while a box of a kind is up, a second message
// of that kind opens no second box (the rest of that message still acts: a wait answered, a record
// kept), while a box of another kind opens over it, and each answer acts when it is given. So nothing
// a player must read or answer waits on how the network splits the messages, and a flood nests at
// most one box of each kind. A handling that runs loops of its own (the lobby's entry, with its boxes;
// a game's start; an invitation's card, which is set up beneath whatever box is up, for it waits for
// nobody) runs alone: a second message of its kind that comes in those loops goes no further.
#pragma once

#include <cstddef>
#include <functional>

enum class ServerBox {
    None,
    Version,         // another version than the client's
    LoginRefusal,    // the login refused
    ChannelRefusal,  // a channel's entry refused
    FindAnswer,      // where a user is
    Profile,         // a user's card
    Character,       // the character changed
    CreateRefusal,   // a room's creation refused
    JoinRefusal,     // a room's join refused
    Invitation,      // an invitation's card (modeless: RunAlone only)
    InviteRefusal,   // an invitation refused
    Notice,          // the server's notice
    ItemPrompt,      // the item dialog a channel or the login asks for (either message's)
    EventNotice,     // an event's pop-up
    GameStart,       // the boxes of a game's start
    LobbyEntry,      // the boxes of the lobby's entry after the login
    Count
};

// The kinds of box that can be up at once, one of each.
constexpr size_t kServerBoxKinds = static_cast<size_t>(ServerBox::Count) - 1;

// Runs `open`, which shows the box and returns once it is answered, unless a box of the kind is up:
// true when it ran, false when the box was not opened.
bool OpenServerBox(ServerBox kind, const std::function<void()>& open);
// True while a box of the kind is up.
bool ServerBoxUp(ServerBox kind);
// Runs `handle`, the handling of a message of the kind, unless one of the kind is under way (in the
// loops it runs the next messages are handled): true when it ran.
bool RunAlone(ServerBox kind, const std::function<void()>& handle);

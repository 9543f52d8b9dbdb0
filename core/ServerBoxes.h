// The boxes and modal dialogs that a server message opens unasked: a notice, a refusal, the version
// box, a find's answer, a profile card, an item prompt, an event's pop-up, the boxes of a game's start
// and of the lobby's entry. Each waits in a modal loop of its own, in which the next server messages
// are handled; so they open one at a time: while one is up, a box that another message would open is
// not opened inside it. That message does everything else it does (a wait answered, a record kept);
// only its box is dropped, as a second message of one kind always was. A handling that runs loops of
// its own (the lobby's entry, with its boxes; a game's start; an invitation's card, which is set up
// whatever box is up, beneath it, for it waits for nobody) runs alone: a second message of its kind
// that comes in those loops goes no further.
#pragma once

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
    ItemPrompt,      // the item dialog a channel or the login asks for
    EventNotice,     // an event's pop-up
    GameStart,       // the boxes of a game's start
    LobbyEntry,      // the boxes of the lobby's entry after the login
};

// Runs `open`, which shows the box and returns once it is answered, unless a box of the server's is
// up: true when it ran, false when the box was dropped.
bool OpenServerBox(ServerBox kind, const std::function<void()>& open);
// The kind of the box of the server's that is up (None while none is).
ServerBox ServerBoxUp();
// Runs `handle`, the handling of a message of the kind, unless one of the kind is under way (in the
// loops it runs the next messages are handled): true when it ran.
bool RunAlone(ServerBox kind, const std::function<void()>& handle);

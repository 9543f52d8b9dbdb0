// A recording stand-in for the desktop's web opener (xdg-open): a script first on PATH that appends
// "<argument count>|<first argument>" to a file for every page handed to it. PATH is restored when
// the stand-in goes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ScratchFolder.h"

class RecordingOpener {
public:
    RecordingOpener()
    {
        m_Record = m_Bin / "opened.txt";
        const std::string script = m_Bin.Write("xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + m_Record + "'\n");
        ::chmod(script.c_str(), 0755);
        m_OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (m_Bin.Path() + ":" + m_OldPath).c_str(), 1);
    }
    ~RecordingOpener() { ::setenv("PATH", m_OldPath.c_str(), 1); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The lines recorded, once `lines` of them are there (or after about two seconds).
    std::string Wait(int lines) const
    {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(m_Record);
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
            if (std::count(text.begin(), text.end(), '\n') >= lines) break;
            ::usleep(20000);
        }
        return text;
    }

private:
    ScratchFolder m_Bin;
    std::string m_Record;
    std::string m_OldPath;
};

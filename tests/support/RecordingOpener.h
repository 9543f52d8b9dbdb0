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
#include <vector>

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

    // The lines recorded, once `lines` of them are there (or after about ten seconds: each page goes
    // to an opener of its own, started beside the program, and a busy machine starts them late).
    std::string Wait(int lines) const
    {
        std::string text;
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(m_Record);
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
            if (std::count(text.begin(), text.end(), '\n') >= lines) break;
            ::usleep(20000);
        }
        return text;
    }
    // The same lines in sorted order: openers started one after another may finish in any order.
    std::vector<std::string> WaitSorted(int lines) const
    {
        std::vector<std::string> sorted;
        std::istringstream in(Wait(lines));
        for (std::string line; std::getline(in, line);) sorted.push_back(line);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    ScratchFolder m_Bin;
    std::string m_Record;
    std::string m_OldPath;
};

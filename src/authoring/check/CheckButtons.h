#pragma once

#include "services/DiscDiagnostics.h"

#include <set>
#include <string>
#include <vector>

namespace qv {

class CheckProblems;
class FontNameCheck;
class QVButton;

// Checks buttons as the program would read and run them: the button's section, its font,
// and its target, through the needs the launch code reads from it (programs found as a
// start finds them, documents, batch files and each of their lines, installers and their
// templates, the browser probe). Each button once per configuration, however many screens
// hold it.
class ButtonCheck {
public:
    ButtonCheck(CheckProblems& problems, FontNameCheck& fonts)
        : m_problems(problems), m_fonts(fonts) {}

    // `namedAt` is the key that names the button (ButtonN of a screen, [Global] BackButton).
    void Check(const QVButton& button, const DiscPlace& namedAt);
    // Each configuration checks its buttons afresh, so that their problems are its own too.
    void StartConfiguration();

    // The batch files read in this configuration (DOS paths), each once.
    const std::vector<std::string>& BatchFiles() const { return m_batchFiles; }

private:
    void CheckTarget(const std::string& kind, const std::string& argument, const DiscReport& report,
                     bool keepsCase);
    void CheckBatchFile(const std::string& batchFile, const DiscReport& report);

    CheckProblems& m_problems;
    FontNameCheck& m_fonts;
    std::set<std::string> m_checked; // folded button specs
    std::set<std::string> m_checkedBatchFiles;
    std::vector<std::string> m_batchFiles;
};

} // namespace qv

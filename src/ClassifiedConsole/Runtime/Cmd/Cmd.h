#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CmdMethodInfo;

// Parses and runs one remote command: "<full type name>.<method> [arg1 arg2 ...]" names a static method
// that the command module registered, called with the arguments converted to its parameter types.
class Cmd {
public:
    // Takes the first entry of the settings' SubSystemDefinedAssembly as the command module, once.
    Cmd();

    const std::string& cmdContent() const { return _cmdContent; }
    // Stores the text with every line feed and carriage return removed.
    void cmdContent(std::string_view value);
    // Whether the text names a method that can run.
    bool cmdValid() const;
    // Runs the command. Never throws: a failure is filed as an error record of the engine's own
    // sub-system and answered false.
    bool ExecuteCmd();

private:
    // Looked up afresh on every use; several static overloads are told apart by the argument count.
    const CmdMethodInfo* CmdMethod() const;
    std::vector<std::string> paramArray() const;

    std::string _cmdContent;
    // The command module's name; empty when it was not found.
    std::optional<std::string> commandModule;
};

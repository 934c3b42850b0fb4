/*
 * Saves the variable's earlier value when built and puts it back when destroyed, so scopes nested
 * over one name unwind in reverse order.
 */
#pragma once
// An environment variable set (or, for nullptr, removed) while it lives.

#include <cstdlib>
#include <optional>
#include <string>

class TScopedVariable {
public:
  TScopedVariable(const char* Name, const char* Value) : Name(Name)
  {
    // Copied before Set runs, because changing the environment may invalidate the pointer getenv
    // gave.
    if (const char* Old = std::getenv(Name))
      Previous = Old;
    Set(Value);
  }
  ~TScopedVariable() { Set(Previous ? Previous->c_str() : nullptr); }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
  void Set(const char* Value)
  {
#ifdef _WIN32
    // An empty value makes _putenv_s remove the variable, so here nullptr and "" come to the same.
    _putenv_s(Name.c_str(), Value ? Value : "");
#else
    if (Value)
      setenv(Name.c_str(), Value, 1);
    else
      unsetenv(Name.c_str());
#endif
  }
  std::string Name;
  std::optional<std::string> Previous;
};

; Modules and functions are calls of defmodule, def and their kin.
(call
  target: (identifier) @keyword
  (arguments (alias) @name)
  (#any-of? @keyword "defmodule" "defprotocol")) @definition.module
(call
  target: (identifier) @keyword
  (arguments [(identifier) @name (call target: (identifier) @name)
              (binary_operator left: (call target: (identifier) @name))])
  (#any-of? @keyword "def" "defp" "defmacro" "defmacrop" "defguard" "defguardp" "defdelegate")) @definition.function

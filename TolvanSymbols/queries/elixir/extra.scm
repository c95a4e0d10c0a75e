; Structs, protocol implementations and module attributes.
(call
  target: (identifier) @keyword
  (arguments (alias) @name)
  (#eq? @keyword "defimpl")) @definition.module
(unary_operator
  operand: (call target: (identifier) @name (arguments))) @definition.constant

; Fields assigned through self in methods, and module or class constants.
(assignment
  left: (attribute object: (identifier) @receiver attribute: (identifier) @name)
  (#eq? @receiver "self")) @definition.field
(expression_statement (assignment left: (identifier) @name)) @definition.constant
; Fields assigned through self by unpacking (self.a, self.b = pair).
(assignment
  left: (pattern_list (attribute object: (identifier) @receiver attribute: (identifier) @name))
  (#eq? @receiver "self")) @definition.field

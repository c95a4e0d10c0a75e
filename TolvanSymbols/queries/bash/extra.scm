; Exported and top-level variables.
(declaration_command (variable_assignment name: (variable_name) @name)) @definition.constant
(program (variable_assignment name: (variable_name) @name)) @definition.constant

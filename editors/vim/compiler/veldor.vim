" The checker of programs for VELDOR as Vim's compiler: :make runs
" VELDOR-check on the current file with the main function's name
" (g:veldor_main_function_name, MAIN unless set) and its findings fill the
" quickfix list, a premature end as an error, every other kind as a
" warning, at the byte column the checker counts.
if exists('current_compiler')
  finish
endif
let current_compiler = 'veldor'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" The name quoted for the shell, and its % and # kept from :make, which
" would put file names there.
execute 'CompilerSet makeprg=VELDOR-check\ %:S\ '
      \ . escape(shellescape(get(g:, 'veldor_main_function_name', 'MAIN'), 1), ' \|"')
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save

" Vim's or Neovim's file type of programs, headless, with the runtime
" files in $VELDOR_RUNTIME: which files are programs, the ftplugin's
" settings, and :compiler veldor, whose :make runs the checker
" (VELDOR-check on the PATH) and fills the quickfix list with each finding
" at its line and byte column, errors and warnings told apart. Ends with
" status 0 when all hold, 1 at the first that does not, saying which on
" standard error.
set nocompatible encoding=utf-8
execute 'set runtimepath^=' . fnameescape($VELDOR_RUNTIME)
filetype plugin on
syntax on

function! s:Fail(what) abort
  call writefile(['FAIL: ' . a:what], '/dev/stderr')
  cquit!
endfunction

function! s:Expect(what, got, want) abort
  if a:got !=# a:want
    call s:Fail(a:what . ': ' . string(a:got) . ', not ' . string(a:want))
  endif
endfunction

let s:root = $VELDOR_SCRATCH . '/vim'
call mkdir(s:root . '/programs', 'p')
call mkdir(s:root . '/notes', 'p')

" Which files are programs: those of a folder named programs or examples,
" and a .txt file elsewhere whose first line opens a program; never
" every .txt file.
for [s:name, s:lines, s:type] in [
      \ ['programs/loop.txt', ['1 2 +'], 'veldor'],
      \ ['notes/opens.txt', ["\ufeff  \\<< 1 \\>>"], 'veldor'],
      \ ['notes/plain.txt', ['Shopping: milk'], 'text'],
      \ ['notes/later.txt', ['notes', '\<< 1 \>>'], 'text']]
  call writefile(s:lines, s:root . '/' . s:name)
  execute 'silent edit ' . fnameescape(s:root . '/' . s:name)
  call s:Expect(s:name . ': file type', &filetype, s:type)
endfor
execute 'silent edit ' . fnameescape($VELDOR_SOURCE_DIR . '/examples/sum.txt')
call s:Expect('examples/sum.txt: file type', &filetype, 'veldor')
call s:Expect('commentstring', &commentstring, '@ %s')
call s:Expect('matchit pairs', b:match_words, '\\<<:\\>>,{:}')
call s:Expect('syntax', b:current_syntax, 'veldor')

" % with matchit goes from a \<< to its \>>, over the program nested in
" it.
packadd matchit
call writefile(['\<< 1', '  \<< 2 \>>', '\>> 3'], s:root . '/programs/nested.txt')
execute 'silent edit ' . fnameescape(s:root . '/programs/nested.txt')
call cursor(1, 1)
normal %
call s:Expect('% from the first \<<', getpos('.')[1:2], [3, 1])

" The checker's findings as the quickfix list holds them: a jump to no
" label a warning, a keyword with no name behind it an error.
let s:program = s:root . '/programs/mistakes.txt'
call writefile(['\<< 1', "\tGOTOGL LOPP", '\>> GLABEL'], s:program)
execute 'silent edit ' . fnameescape(s:program)
call s:Expect('compiler', b:current_compiler, 'veldor')
silent make!
let s:found = map(getqflist(), '[v:val.lnum, v:val.col, v:val.type, v:val.valid]')
call s:Expect('quickfix', s:found, [[2, 9, 'w', 1], [3, 5, 'e', 1]])
call s:Expect('quickfix text', getqflist()[0].text =~# 'no label LOPP', 1)

" The main function's name from g:veldor_main_function_name: a jump to it
" is no finding.
call writefile(['\<< GOTOGL START \>>'], s:program)
let g:veldor_main_function_name = 'START'
silent edit!
compiler veldor
silent make!
call s:Expect('quickfix with the main function START', getqflist(), [])

" A name that :make would otherwise expand (% is the file's name, # the
" other one's) reaches the checker as it stands.
call writefile(['\<< GOTOGL %A# \>>'], s:program)
let g:veldor_main_function_name = '%A#'
silent edit!
compiler veldor
silent make!
call s:Expect('quickfix with the main function %A#', getqflist(), [])
qall!

" The Vim syntax of programs against the token cases, in Vim or Neovim
" headless, with the runtime files in $VELDOR_RUNTIME: each case's input
" (written by token_spans.mjs into $VELDOR_CASES) is opened as its bytes,
" and every character that belongs to a token has the syntax group of its
" token's class, every other none. Ends with status 0 when all hold, 1 at
" the first case that does not, saying where on standard error.
set nocompatible encoding=utf-8
execute 'set runtimepath^=' . fnameescape($VELDOR_RUNTIME)
filetype on
syntax on

function! s:Fail(what) abort
  call writefile(['FAIL: ' . a:what], '/dev/stderr')
  cquit!
endfunction

" The class a syntax group colours, `-` for none.
let s:classes = {'veldorComment': 'comment', 'veldorLabelComment': 'comment',
      \ 'veldorLabelName': 'label-name', 'veldorKeyword': 'keyword',
      \ 'veldorOpening': 'opening', 'veldorClosing': 'closing',
      \ 'veldorString': 'string', 'veldorNumber': 'number', 'veldorName': 'name'}

let s:count = str2nr($VELDOR_CASE_COUNT)
if s:count == 0
  call s:Fail('no cases')
endif
for s:n in range(s:count)
  let s:file = $VELDOR_CASES . '/' . s:n
  execute 'silent edit! ++bin ' . fnameescape(s:file . '.txt')
  setlocal filetype=veldor
  for s:line in readfile(s:file . '.expect')
    let [s:l, s:c, s:point, s:want] = split(s:line)
    let s:group = synIDattr(synID(str2nr(s:l), str2nr(s:c), 0), 'name')
    let s:got = get(s:classes, s:group, '-')
    if s:got !=# s:want
      call s:Fail(readfile(s:file . '.name')[0] . ': line ' . s:l . ' column ' . s:c
            \ . ' is ' . s:got . ' (' . s:group . '), not ' . s:want)
    endif
  endfor
endfor
qall!

" Programs for VELDOR: every .txt file in a folder named programs or
" examples, and any other .txt file whose first line opens a program
" (a byte-order mark and blanks before the \<< aside). These take the
" place of the plain text type that Vim gives every .txt file.
autocmd BufRead,BufNewFile */programs/*.txt,*/examples/*.txt set filetype=veldor
autocmd BufRead,BufNewFile *.txt
      \ if getline(1) =~# '^\%(\%ufeff\)\=[ \t\r]*\\<<' | set filetype=veldor | endif

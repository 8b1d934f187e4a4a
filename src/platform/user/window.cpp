// USER core
